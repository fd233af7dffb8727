; Waits for the tick count to move on, runs ten million instructions (ten seconds of the
; virtual clock) with the timer's interrupt on, and ends with the ticks that passed
; meanwhile as its exit code.
org 100h
        mov ah, 00h
        int 1Ah
        mov bx, dx
sync:   mov ah, 00h
        int 1Ah
        cmp dx, bx
        je sync
        mov si, dx
        mov bx, 200             ; 200 times 50,000 LOOPs
outer:  mov cx, 50000
inner:  loop inner
        dec bx
        jnz outer
        mov ah, 00h
        int 1Ah
        sub dx, si
        mov al, dl
        mov ah, 4Ch
        int 21h
