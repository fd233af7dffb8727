; An overlay that is no .EXE: its bytes are loaded as they are; a far routine at 0.
bits 16
org 0
        push ds
        push cs
        pop ds
        mov dx, msg
        mov ah, 09h
        int 21h
        pop ds
        retf
msg:    db 'Roh geladen', 13, 10, '$'
