; 4B00h of a text file: DOS here refuses it with 0Bh (MS-DOS would run its bytes).
org 100h
        mov sp, stack_top
        mov ah, 4Ah
        mov bx, (stack_top - $$ + 100h + 15) / 16
        int 21h
        mov [block + 4], cs
        mov ax, 4B00h
        mov dx, text_file
        mov bx, block
        int 21h
        jnc bad
        cmp ax, 0Bh
        jne bad
        mov ah, 09h
        mov dx, refused
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h
text_file: db 'LIESMICH.TXT', 0
block:  dw 0, tail, 0, 0FFFFh, 0FFFFh, 0FFFFh, 0FFFFh
tail:   db 0, 13
refused: db 'Kein Programm', 13, 10, '$'
        times 256 db 0
stack_top:
