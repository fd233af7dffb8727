; The video BIOS and the CRT controller: 09h and 0Ah write cells at the cursor, 08h
; reads them back (shown on standard output), the CRT controller's cursor registers
; read back what was written to them while the BIOS's cursor (03h) stays, page 1 takes
; teletype output, 1Ah and 12h tell a colour VGA.
; Exit code: the number of the first check that failed.
org 100h
        mov ah, 02h                     ; the cursor to row 5, column 10
        xor bh, bh
        mov dx, 050Ah
        int 10h
        mov ax, 0941h                   ; three 'A' in yellow on blue
        mov bx, 001Eh
        mov cx, 3
        int 10h
        mov ax, 0A62h                   ; one 'b', the cell keeps its colours
        mov cx, 1
        int 10h
        mov si, 3
        mov di, 1
show:   mov ah, 08h
        xor bh, bh
        int 10h
        cmp ah, 1Eh
        jne fail
        mov dl, al
        mov ah, 02h
        int 21h
        mov ah, 03h                     ; to the next column
        xor bh, bh
        int 10h
        inc dl
        mov ah, 02h
        int 10h
        dec si
        jnz show
        mov ah, 09h
        mov dx, crlf
        int 21h
        mov di, 2                       ; the cursor through the CRT controller: row 6
        mov dx, 3D4h
        mov al, 0Eh
        out dx, al
        inc dx
        mov al, 01h
        out dx, al
        dec dx
        mov al, 0Fh
        out dx, al
        inc dx
        mov al, 0E0h
        out dx, al
        dec dx                          ; the controller tells what it was told
        mov al, 0Eh
        out dx, al
        inc dx
        in al, dx
        mov ah, al
        dec dx
        mov al, 0Fh
        out dx, al
        inc dx
        in al, dx
        cmp ax, 01E0h
        jne fail
        mov ah, 03h                     ; the BIOS's cursor stays where it put it
        xor bh, bh
        int 10h
        cmp dx, 050Dh
        jne fail
        mov di, 3                       ; page 1 shown and written to
        mov ax, 0501h
        int 10h
        mov ah, 0Fh
        int 10h
        cmp bh, 1
        jne fail
        mov ax, 0E50h
        mov bh, 1
        int 10h
        mov ax, 0500h
        int 10h
        mov ax, 0B900h                  ; page 1 starts 4 KiB into B800h
        mov es, ax
        cmp byte [es:0], 'P'
        jne fail
        mov di, 4
        mov ax, 1A00h
        int 10h
        cmp al, 1Ah
        jne fail
        cmp bl, 08h
        jne fail
        mov di, 5
        mov ah, 12h
        mov bl, 10h
        int 10h
        cmp bh, 0
        jne fail
        xor di, di
fail:   mov ax, di
        mov ah, 4Ch
        int 21h
crlf:   db 13, 10, '$'
