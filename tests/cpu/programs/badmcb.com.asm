; A chain broken behind its own block: 48h and 4Ah, which walk it, fail with 07h; once
; the control block is whole again, 48h works.
%include "dos.inc"
org 100h
        shrink_to_stack
        mov ax, cs
        add ax, (stack_top - $$ + 100h + 15) / 16
        mov es, ax                      ; the free block after this program's
        mov al, [es:0]
        mov [type], al
        mov byte [es:0], 'x'
        mov ah, 48h
        mov bx, 10h
        int 21h
        jnc bad
        mov [e48], al
        push cs
        pop es
        mov ah, 4Ah
        mov bx, 0FFFFh
        int 21h
        jnc bad
        mov [e4a], al
        mov ax, cs
        add ax, (stack_top - $$ + 100h + 15) / 16
        mov es, ax
        mov al, [type]
        mov [es:0], al
        mov ah, 48h
        mov bx, 10h
        int 21h
        jc bad
        mov al, [e48]
        add al, '0'
        mov [n48], al
        mov al, [e4a]
        add al, '0'
        mov [n4a], al
        mov ah, 09h
        mov dx, told
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h
type:   db 0
e48:    db 0
e4a:    db 0
told:   db '48h: 0'
n48:    db '?h, 4Ah: 0'
n4a:    db '?h, heil wieder frei', 13, 10, '$'
        times 128 db 0
stack_top:
