; An overlay in .EXE form: a far routine whose data segment is a relocated word, as an
; overlay manager's 4B03h loads it (the relocation factor its load segment).
bits 16
        db 'MZ'
        dw total % 512                  ; bytes in the last page
        dw (total + 511) / 512          ; pages
        dw 1                            ; relocations
        dw 2                            ; header paragraphs
        dw 0, 0FFFFh                    ; minimum and maximum allocation
        dw 0, 0                         ; SS:SP
        dw 0                            ; checksum
        dw 0, 0                         ; CS:IP
        dw 1Ch                          ; relocation table
        dw 0                            ; overlay
        dw fix - image + 1, 0           ; the word to relocate: offset, segment
        times 32 - ($ - $$) db 0
image:
        push ds
fix:    mov ax, 0001h                   ; the data's paragraph, relative until relocated
        mov ds, ax
        mov dx, msg - data
        mov ah, 09h
        int 21h
        pop ds
        retf
        times 10h - ($ - image) db 0
data:
msg:    db 'Aus dem Overlay', 13, 10, '$'
total   equ $ - $$
