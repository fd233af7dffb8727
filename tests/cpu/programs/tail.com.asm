; Writes its command tail through handle 1 and ends with the tail's length as exit code.
org 100h
        mov ah, 40h
        mov bx, 1
        xor ch, ch
        mov cl, [80h]
        mov dx, 81h
        int 21h
        mov ah, 09h
        mov dx, crlf
        int 21h
        mov al, [80h]
        mov ah, 4Ch
        int 21h
crlf:   db '|', 13, 10, '$'
