; Shrinks its block, starts TAIL.COM through 4B00h with a tail and tells its exit code
; from 4Dh. Exit code: the child's.
%include "dos.inc"
org 100h
        shrink_to_stack
        exec_block_in_this_segment
        mov ax, 4B00h
        mov dx, child
        mov bx, block
        int 21h
        jc bad
        end_with_child_code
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
