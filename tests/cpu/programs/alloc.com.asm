; Takes a block of 20h paragraphs with 48h and ends without giving it back: with 4Ch, or
; with a tail of "R" resident with 31h, keeping its PSP.
%include "dos.inc"
org 100h
        shrink_to_stack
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
