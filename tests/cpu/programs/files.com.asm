; Creates a file, writes to it, reads it back through a second handle and shows it.
org 100h
        mov ah, 3Ch
        xor cx, cx
        mov dx, name
        int 21h
        jc bad
        mov bx, ax
        mov ah, 40h
        mov cx, text_end - text
        mov dx, text
        int 21h
        jc bad
        mov ah, 3Eh
        int 21h
        mov ax, 3D00h
        mov dx, name
        int 21h
        jc bad
        mov bx, ax
        mov ah, 3Fh
        mov cx, 100
        mov dx, buffer
        int 21h
        jc bad
        mov cx, ax
        mov ah, 40h
        mov bx, 1
        mov dx, buffer
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h
name:   db 'NOTIZ.TXT', 0
text:   db 'Zeile aus der Datei', 13, 10
text_end:
buffer:
