; Walks DOS's chain of memory control blocks from 52h's list and checks it as DOS 3.3
; keeps it: every block 'M' up to the last, 'Z', which is this .COM's own block and ends
; at PSP:02h; its own blocks (environment, then PSP) owned by its PSP. Then 4Ah, 48h and
; 49h as they change the chain, and a block the program frees itself. Each check says its line, or "Falsch: " and its line.
%include "dos.inc"
org 100h
        mov [psp], cs
        mov ah, 52h
        int 21h
        mov ax, [es:bx-2]
        mov [first], ax
        ; The walk: own blocks noted in chain order (U the environment, P the PSP).
        mov di, own
walk:   mov es, ax
        mov bl, [es:0]
        cmp bl, 'M'
        je .valid
        cmp bl, 'Z'
        jne .broken
.valid: mov dx, [es:1]
        cmp dx, [psp]
        jne .next
        mov cx, ax
        inc cx
        mov byte [di], 'P'
        cmp cx, [cs:2Ch]
        jne .mine
        mov byte [di], 'U'
.mine:  inc di
.next:  cmp bl, 'Z'
        je .last
        add ax, [es:3]
        inc ax
        jmp walk
.broken:
        mov byte [chain_ok], 0
        jmp .told
.last:  mov cx, ax                      ; the last block: this program's, up to PSP:02h
        inc cx
        cmp cx, [psp]
        jne .bad
        add cx, [es:3]
        cmp cx, [cs:2]
        je .told
.bad:   mov byte [chain_ok], 0
.told:  mov byte [di], '$'
        mov dx, t_chain
        mov al, [chain_ok]
        call check
        mov dx, t_own
        call say
        mov dx, own
        call say
        mov dx, t_crlf
        call say

        ; 4Ah shrinks the block: the rest after it is a free block, the last.
        push cs
        pop es
        mov ah, 4Ah
        mov bx, 1000h
        int 21h
        mov ax, cs
        add ax, 1000h
        mov es, ax
        mov al, 0
        cmp byte [es:0], 'Z'
        jne .rest
        cmp word [es:1], 0
        jne .rest
        mov al, 1
.rest:  mov dx, t_rest
        call check

        ; 48h: a block of the size asked, this program's.
        mov ah, 48h
        mov bx, 100h
        int 21h
        mov [block], ax
        dec ax
        mov es, ax
        mov al, 0
        cmp byte [es:0], 'M'
        jne .new
        mov bx, cs
        cmp [es:1], bx
        jne .new
        cmp word [es:3], 100h
        jne .new
        mov al, 1
.new:   mov dx, t_new
        call check

        ; 49h frees it, and once more: its control block is still there.
        mov es, [block]
        mov ah, 49h
        int 21h
        sbb cl, cl
        mov ah, 49h
        int 21h
        sbb ch, ch
        mov ax, [block]
        dec ax
        mov es, ax
        mov al, 0
        or cl, ch
        jnz .freed
        cmp word [es:1], 0
        jne .freed
        mov al, 1
.freed: mov dx, t_twice
        call check

        ; 48h of too much: 08h and the largest free block (free neighbours as one).
        mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        jnc .least
        cmp ax, 8
        jne .least
        mov [most], bx
        call largest_free
        cmp ax, [most]
        jne .least
        mov al, 1
        jmp .most
.least: mov al, 0
.most:  mov dx, t_most
        call check

        ; 4Ah of too much: 08h, and the block as large as it can be, BX's size.
        push cs
        pop es
        mov ah, 4Ah
        mov bx, 0FFFFh
        int 21h
        jnc .short
        cmp ax, 8
        jne .short
        mov ax, cs
        dec ax
        mov es, ax
        cmp [es:3], bx
        jne .short
        mov al, 1
        jmp .grow
.short: mov al, 0
.grow:  mov dx, t_grow
        call check

        ; A block freed by hand, its owner cleared as programs that unload themselves do,
        ; is what 48h finds first again.
        push cs
        pop es
        mov ah, 4Ah
        mov bx, 1000h
        int 21h
        mov ah, 48h
        mov bx, 10h
        int 21h
        mov [block], ax
        mov ah, 48h
        mov bx, 10h
        int 21h
        mov ax, [block]
        dec ax
        mov es, ax
        mov word [es:1], 0
        mov ah, 48h
        mov bx, 10h
        int 21h
        cmp ax, [block]
        sete al
        mov dx, t_hand
        call check
        mov ax, 4C00h
        int 21h

; The largest run of free blocks, in paragraphs: AX.
largest_free:
        xor dx, dx                      ; the run so far
        xor bx, bx                      ; the largest
        mov ax, [first]
.l:     mov es, ax
        cmp word [es:1], 0
        jne .used
        test dx, dx
        jz .start
        inc dx                          ; a further free block: its control block too
.start: add dx, [es:3]
        cmp dx, bx
        jbe .on
        mov bx, dx
        jmp .on
.used:  xor dx, dx
.on:    cmp byte [es:0], 'Z'
        je .end
        add ax, [es:3]
        inc ax
        jmp .l
.end:   mov ax, bx
        ret

        check_and_say

first:    dw 0
psp:      dw 0
block:    dw 0
most:     dw 0
chain_ok: db 1
t_wrong:  db 'Falsch: $'
t_chain:  db 'Kette bis zum Ende des Programms', 13, 10, '$'
t_own:    db 'Eigene Bloecke: $'
t_crlf:   db 13, 10, '$'
t_rest:   db '4Ah: der Rest ist frei', 13, 10, '$'
t_new:    db '48h: ein Block des Programms', 13, 10, '$'
t_twice:  db '49h: zweimal frei', 13, 10, '$'
t_most:   db '48h: der groesste freie Block', 13, 10, '$'
t_grow:   db '4Ah: so gross wie moeglich', 13, 10, '$'
t_hand:   db '48h: der von Hand freigegebene Block', 13, 10, '$'
own:      times 16 db 0
