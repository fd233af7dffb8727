; Says hello through INT 21h 09h and ends with RET, which reaches the INT 20h at PSP:0000.
org 100h
        mov dx, msg
        mov ah, 09h
        int 21h
        ret
msg:    db 'Hallo, DOS!', 13, 10, '$'
