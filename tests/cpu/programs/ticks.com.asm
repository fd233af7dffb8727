; Hooks INT 1Ch, waits with STI and HLT until the timer has called the hook three times,
; and checks that the tick count at 0040:006C moved on meanwhile.
org 100h
        mov ax, 351Ch
        int 21h
        mov [old], bx
        mov [old + 2], es
        mov ax, 251Ch
        mov dx, hook
        int 21h
        mov ax, 40h
        mov es, ax
        mov si, [es:6Ch]
idle:   sti
        hlt
        cmp byte [count], 3
        jb idle
        push ds
        lds dx, [old]
        mov ax, 251Ch
        int 21h
        pop ds
        mov ax, [es:6Ch]
        sub ax, si
        cmp ax, 3
        jb bad
        mov ah, 09h
        mov dx, msg
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h
hook:   inc byte [cs:count]
        jmp far [cs:old]
old:    dd 0
count:  db 0
msg:    db 'Drei Ticks', 13, 10, '$'
