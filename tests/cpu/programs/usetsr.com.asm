; Calls the INT 61h handler that TSR.COM left resident.
org 100h
        int 61h
        mov ax, 4C00h
        int 21h
