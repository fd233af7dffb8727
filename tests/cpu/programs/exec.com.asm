; Shrinks its block, starts TAIL.COM through 4B00h with a tail and tells its exit code
; from 4Dh. Exit code: the child's.
org 100h
        mov sp, stack_top
        mov ah, 4Ah
        mov bx, (stack_top - $$ + 100h + 15) / 16
        int 21h
        jc bad
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov ax, 4B00h
        mov dx, child
        mov bx, block
        int 21h
        jc bad
        mov ah, 4Dh
        int 21h
        mov [code], al
        mov ah, 09h
        mov dx, done
        int 21h
        mov al, [code]
        mov ah, 4Ch
        int 21h
bad:    mov ax, 4C01h
        int 21h
child:  db 'TAIL.COM', 0
block:  dw 0, tail, 0, fcb, 0, fcb, 0
tail:   db 4, ' abc', 13
fcb:    times 16 db 0
code:   db 0
done:   db 'Zurueck', 13, 10, '$'
        times 256 db 0
stack_top:
