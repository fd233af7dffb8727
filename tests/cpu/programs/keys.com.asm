; Reads a key through INT 16h and writes its character and scan code to video memory
; at B800:0000 and standard output.
org 100h
        mov ah, 00h
        int 16h
        push ax
        mov bx, 0B800h
        mov es, bx
        mov ah, 1Eh
        mov [es:0], ax
        pop ax
        mov dl, al
        mov ah, 02h
        int 21h
        mov ah, 09h
        mov dx, crlf
        int 21h
        ret
crlf:   db 13, 10, '$'
