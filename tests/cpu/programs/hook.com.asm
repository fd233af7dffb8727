; Its own INT 60h handler, and an INT 21h hook that counts calls and chains to the old
; vector with a far jump; the carry of a failing call comes back through the hook.
; Exit code: the calls the hook counted (3).
org 100h
        mov ax, 2560h
        mov dx, int60
        int 21h
        int 60h
        mov ax, 3521h
        int 21h
        mov [old21], bx
        mov [old21 + 2], es
        mov ax, 2521h
        mov dx, int21
        int 21h
        mov ah, 09h
        mov dx, msg
        int 21h                         ; 1
        mov ax, 3D00h
        mov dx, missing
        int 21h                         ; 2
        jnc bad
        cmp ax, 2
        jne bad
        push ds
        lds dx, [old21]
        mov ax, 2521h
        int 21h                         ; 3, and the hook is gone
        pop ds
        mov ah, 09h
        mov dx, msg
        int 21h
        mov al, [count]
        mov ah, 4Ch
        int 21h
bad:    mov ax, 4C01h
        int 21h
int60:  mov ah, 09h
        mov dx, msg60
        int 21h
        iret
int21:  inc byte [cs:count]
        jmp far [cs:old21]
old21:  dd 0
count:  db 0
msg:    db 'Durch den Haken', 13, 10, '$'
msg60:  db 'INT 60h', 13, 10, '$'
missing: db 'FEHLT.DAT', 0
