; Takes a block of 20h paragraphs with 48h and ends without giving it back: with 4Ch, or
; with a tail of "R" resident with 31h, keeping its PSP.
org 100h
        mov sp, stack_top
        mov ah, 4Ah
        mov bx, (stack_top - $$ + 100h + 15) / 16
        int 21h
        jc bad
        mov ah, 48h
        mov bx, 20h
        int 21h
        jc bad
        cmp byte [82h], 'R'
        je resident
        mov ax, 4C00h
        int 21h
resident:
        mov ax, 3100h
        mov dx, 10h
        int 21h
bad:    mov ax, 4C01h
        int 21h
        times 64 db 0
stack_top:
