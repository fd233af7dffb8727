; An .EXE whose data segment is a relocated word and whose stack is its own segment
; beyond the image: exit code 5 when SS:SP, ES and the relocation are as DOS sets them.
bits 16
        db 'MZ'
        dw total % 512                  ; bytes in the last page
        dw (total + 511) / 512          ; pages
        dw 1                            ; relocations
        dw 2                            ; header paragraphs
        dw 10h                          ; minimum allocation: the stack
        dw 0FFFFh                       ; maximum allocation
        dw 20h                          ; SS, relative to the load module
        dw 100h                         ; SP
        dw 0                            ; checksum
        dw start - image                ; IP
        dw 0                            ; CS
        dw 1Ch                          ; relocation table
        dw 0                            ; overlay
        dw fix - image + 1, 0           ; the word to relocate: offset, segment
        times 32 - ($ - $$) db 0
image:
start:
fix:    mov ax, 0010h                   ; the data segment, relative until relocated
        mov ds, ax
        mov dx, msg - data
        mov ah, 09h
        int 21h
        mov bx, cs
        mov ax, ss
        sub ax, bx
        cmp ax, 20h
        jne bad
        cmp sp, 100h
        jne bad
        mov ax, es                      ; ES is the PSP, 10h paragraphs below the image
        add ax, 10h
        cmp ax, bx
        jne bad
        push ax                         ; the stack works
        pop cx
        cmp cx, bx
        jne bad
        mov ax, 4C05h
        int 21h
bad:    mov ax, 4C01h
        int 21h
        times 100h - ($ - image) db 0
data:
msg:    db 'Aus dem Datensegment', 13, 10, '$'
        times 200h - ($ - image) db 0
total   equ $ - $$
