; Starts ALLOC.COM, which takes a block and ends: DOS frees its blocks, the largest free
; block is as before. Started again to stay resident, it keeps its environment, its PSP
; and its block, owned by its PSP.
%include "dos.inc"
org 100h
        shrink_to_stack
        exec_block_in_this_segment
        call largest
        mov [before], bx
        mov word [block + 2], no_tail
        call run_child
        call largest
        cmp bx, [before]
        jne bad
        mov ah, 09h
        mov dx, t_freed
        int 21h
        mov word [block + 2], tail_r
        call run_child
        call largest
        cmp bx, [before]
        jae bad
        ; The resident child: the PSP (a block that owns itself) whose parent is this one.
        mov ah, 52h
        int 21h
        mov ax, [es:bx-2]
.find:  mov es, ax
        mov dx, ax
        inc dx
        cmp [es:1], dx
        jne .next
        mov bx, cs
        cmp dx, bx
        je .next
        push es
        mov es, dx
        mov cx, [es:16h]
        pop es
        mov bx, cs
        cmp cx, bx
        je .found
.next:  cmp byte [es:0], 'Z'
        je bad
        add ax, [es:3]
        inc ax
        jmp .find
.found: mov [child], dx
        xor cx, cx                      ; its blocks
        mov ah, 52h
        int 21h
        mov ax, [es:bx-2]
.count: mov es, ax
        mov dx, [es:1]
        cmp dx, [child]
        jne .other
        inc cx
.other: cmp byte [es:0], 'Z'
        je .counted
        add ax, [es:3]
        inc ax
        jmp .count
.counted:
        add cl, '0'
        mov [count], cl
        mov ah, 09h
        mov dx, t_kept
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h

run_child:
        mov ax, 4B00h
        mov dx, name
        mov bx, block
        int 21h
        jc bad
        ret

; BX: the largest free block.
largest:
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        ret

name:    db 'ALLOC.COM', 0
block:   dw 0, 0, 0, fcb, 0, fcb, 0
no_tail: db 0, 13
tail_r:  db 2, ' R', 13
fcb:     times 16 db 0
before:  dw 0
child:   dw 0
t_freed: db 'Beendet: alles frei', 13, 10, '$'
t_kept:  db 'Resident: '
count:   db '? Bloecke', 13, 10, '$'
         times 256 db 0
stack_top:
