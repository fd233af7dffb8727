; Its own Ctrl+C handler: DOS calls it when Ctrl+C is read, it returns with IRET and
; the read goes on. Exit code: the calls of the handler.
org 100h
        mov ax, 2523h
        mov dx, handler
        int 21h
        mov ah, 01h
        int 21h
        mov [key], al
        mov ah, 09h
        mov dx, msg
        int 21h
        mov al, [count]
        mov ah, 4Ch
        int 21h
handler: inc byte [cs:count]
        iret
count:  db 0
msg:    db ' gelesen: '
key:    db '?', 13, 10, '$'
