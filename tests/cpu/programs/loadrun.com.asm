; Loads TAIL.COM with 4B01h and runs it itself: the parameter block holds the child's
; SS:SP (AX on its stack) and CS:IP, the child's PSP is the current one, and the child
; ends at the address its PSP:0Ah names. Exit code: the child's, from 4Dh.
org 100h
        mov sp, stack_top
        mov ah, 4Ah
        mov bx, (stack_top - $$ + 100h + 15) / 16
        int 21h
        jc bad
        mov [block + 4], cs
        mov [block + 8], cs
        mov [block + 12], cs
        mov [saved_sp], sp
        mov ax, 4B01h
        mov dx, child
        mov bx, block
        int 21h
        jc bad
        mov ah, 62h                     ; the child's PSP, where a .COM starts
        int 21h
        mov ax, cs
        cmp bx, ax
        je bad
        cmp bx, [cs:block + 14h]
        jne bad
        mov es, bx
        mov word [es:0Ah], ended
        mov [es:0Ch], cs
        cli
        mov ss, [cs:block + 10h]
        mov sp, [cs:block + 0Eh]
        sti
        pop ax                          ; a .COM's stack starts at its segment's end
        cmp sp, 0FFFEh
        jne bad
        mov ds, bx
        mov es, bx
        jmp far [cs:block + 12h]
ended:  mov ax, cs
        mov ds, ax
        mov es, ax
        cli
        mov ss, ax
        mov sp, [saved_sp]
        sti
        mov ah, 62h                     ; this program's PSP again
        int 21h
        mov ax, cs
        cmp bx, ax
        jne bad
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
        dw 0, 0, 0, 0                   ; the child's SS:SP and CS:IP
tail:   db 5, ' xyz!', 13
fcb:    times 16 db 0
saved_sp: dw 0
code:   db 0
done:   db 'Geladen, gelaufen, zurueck', 13, 10, '$'
        times 256 db 0
stack_top:
