; An .EXE with minimum and maximum allocation 0, which DOS loads high: the load module at
; the top of its block, which ends at PSP:02h, far above the PSP, its relocation by where
; it lies. Exit code 6 when it is so.
bits 16
        db 'MZ'
        dw total % 512                  ; bytes in the last page
        dw (total + 511) / 512          ; pages
        dw 1                            ; relocations
        dw 2                            ; header paragraphs
        dw 0                            ; minimum allocation
        dw 0                            ; maximum allocation: both 0, load high
        dw 0                            ; SS, relative to the load module
        dw image_size                   ; SP: the stack at the module's end
        dw 0                            ; checksum
        dw start - image                ; IP
        dw 0                            ; CS
        dw 1Ch                          ; relocation table
        dw 0                            ; overlay
        dw fix - image + 1, 0           ; the word to relocate: offset, segment
        times 32 - ($ - $$) db 0
image:
start:
fix:    mov ax, 0                       ; the load module's segment once relocated
        mov ds, ax
        mov dx, msg - image
        mov ah, 09h
        int 21h
        mov ax, cs
        mov bx, ds
        cmp ax, bx
        jne bad
        add ax, image_size / 16         ; the module ends where the block does
        cmp ax, [es:2]
        jne bad
        mov ax, es                      ; far above its PSP
        add ax, 1000h
        mov bx, cs
        cmp bx, ax
        jb bad
        mov ax, 4C06h
        int 21h
bad:    mov ax, 4C01h
        int 21h
msg:    db 'Oben geladen', 13, 10, '$'
        times 200h - ($ - image) db 0
image_size equ $ - image
total   equ $ - $$
