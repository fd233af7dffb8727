; Stays resident with an INT 61h handler (31h keeps its PSP and the handler).
org 100h
        jmp install
int61:  push ds
        push cs
        pop ds
        mov ah, 09h
        mov dx, msg
        int 21h
        pop ds
        iret
msg:    db 'Resident', 13, 10, '$'
resident_end:
install:
        mov ax, 2561h
        mov dx, int61
        int 21h
        mov dx, (resident_end - $$ + 100h + 15) / 16
        mov ax, 3107h
        int 21h
