; Loads TAIL.COM with 4B01h and runs it itself: the parameter block holds the child's
; SS:SP (AX on its stack) and CS:IP, the child's PSP is the current one, and the child
; ends at the address its PSP:0Ah names. Exit code: the child's, from 4Dh.
%include "dos.inc"
org 100h
        shrink_to_stack
        exec_block_in_this_segment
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
        end_with_child_code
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
