; Its memory block: PSP:02h above the PSP, 4Ah shrinks it, 48h and 49h take and give a
; block, 49h of a segment that starts no block fails with 09h, growing past memory fails
; with 08h and the most there is.
org 100h
        mov ax, [2]
        mov bx, cs
        sub ax, bx
        cmp ax, 1000h                   ; a .COM has the largest block: more than 64 KiB
        jbe bad
        mov ah, 4Ah
        mov bx, 1000h
        int 21h
        jc bad
        mov ah, 48h
        mov bx, 100h
        int 21h
        jc bad
        mov es, ax
        mov byte [es:0], 'x'
        mov ah, 49h
        int 21h
        jc bad
        mov ax, cs
        inc ax
        mov es, ax
        mov ah, 49h
        int 21h
        jnc bad
        cmp ax, 9
        jne bad
        push cs
        pop es
        mov ah, 4Ah
        mov bx, 0FFFFh
        int 21h
        jnc bad
        cmp ax, 8
        jne bad
        cmp bx, 1000h
        jb bad
        mov ah, 09h
        mov dx, ok
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h
ok:     db 'Speicher stimmt', 13, 10, '$'
