; 50h makes another PSP the current one, as debuggers and resident programs do: 51h and
; 62h give it, and it owns what 48h allocates, until 50h makes this program's current
; again. Each check says its line, or "Falsch: " and its line; those made while the other
; PSP is current say it afterwards (DOS writes through the current PSP's handles).
%include "dos.inc"
org 100h
        shrink_to_stack
        mov ah, 51h                     ; its own PSP at the start
        int 21h
        mov ax, cs
        cmp bx, ax
        sete al
        mov dx, t_own
        call check

        mov ah, 50h
        mov bx, 1234h
        int 21h
        mov ah, 51h
        int 21h
        mov cx, bx
        mov ah, 62h
        int 21h
        mov al, 0
        cmp cx, 1234h
        jne .set
        cmp bx, 1234h
        jne .set
        mov al, 1
.set:   mov [set_ok], al

        mov ah, 48h                     ; the current PSP owns the block
        mov bx, 1
        int 21h
        jc bad
        mov es, ax
        dec ax
        mov ds, ax
        cmp word [ds:1], 1234h
        push cs
        pop ds
        sete [owner_ok]
        mov ah, 49h
        int 21h

        mov ah, 50h                     ; back to its own
        mov bx, cs
        int 21h
        mov ah, 62h
        int 21h
        mov ax, cs
        cmp bx, ax
        sete [back_ok]
        mov al, [set_ok]
        mov dx, t_set
        call check
        mov al, [owner_ok]
        mov dx, t_owner
        call check
        mov al, [back_ok]
        mov dx, t_back
        call check
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h

        check_and_say

set_ok:   db 0
owner_ok: db 0
back_ok:  db 0
t_wrong: db 'Falsch: $'
t_own:   db '51h: der eigene PSP', 13, 10, '$'
t_set:   db '50h: 51h und 62h geben den neuen', 13, 10, '$'
t_owner: db '48h: ein Block des neuen PSP', 13, 10, '$'
t_back:  db '50h: wieder der eigene', 13, 10, '$'
        times 100h db 0
stack_top:
