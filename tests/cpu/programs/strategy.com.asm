; 58h's allocation strategies as 48h follows them: two holes in the chain, one of 20h
; and one of 8 paragraphs, and a request of 8. Best fit takes the first of the smallest
; free runs that fit, found by a walk of the chain (the second hole, unless the chain had
; holes before, which the blocks between the two may fill), first fit the first hole, last
; fit the high end of the last free block; 58h refuses a strategy DOS does not know. Each check says its line, or "Falsch: " and its line.
%include "dos.inc"
org 100h
        shrink_to_stack
        mov ax, 5800h                   ; first fit at the start
        int 21h
        jc bad
        test ax, ax
        setz al
        mov dx, t_start
        call check

        ; The holes: blocks of 20h, 1, 8 and 1 paragraphs, the 20h and the 8 freed again.
        mov si, sizes
        mov di, blocks
.make:  lodsw
        test ax, ax
        jz .made
        mov bx, ax
        mov ah, 48h
        int 21h
        jc bad
        stosw
        jmp .make
.made:  mov es, [blocks]
        mov ah, 49h
        int 21h
        mov es, [blocks + 4]
        mov ah, 49h
        int 21h

        call smallest_fit               ; best fit: the smallest free run of 8 or more
        mov [best], ax
        mov bx, 1
        call fit8
        cmp ax, [best]
        sete al
        mov dx, t_best
        call check
        mov bx, 0                       ; first fit: the 20h hole
        call fit8
        cmp ax, [blocks]
        sete al
        mov dx, t_first
        call check
        mov bx, 2                       ; last fit: the last block's end, its start free
        call fit8
        mov bx, ax
        dec ax
        mov es, ax
        mov al, 0
        cmp byte [es:0], 'Z'
        jne .last
        cmp word [es:3], 8
        jne .last
        mov ax, [blocks + 6]            ; the free rest starts after the last block made
        inc ax
        mov es, ax
        cmp byte [es:0], 'M'
        jne .last
        cmp word [es:1], 0
        jne .last
        add ax, [es:3]
        inc ax
        inc ax
        cmp ax, bx
        jne .last
        mov al, 1
.last:  mov dx, t_last
        call check

        mov ax, 5801h                   ; an unknown strategy: 01h, the old one stays
        mov bx, 3
        int 21h
        mov cl, 0
        jnc .told
        cmp ax, 1
        jne .told
        mov ax, 5800h
        int 21h
        cmp ax, 2
        jne .told
        mov cl, 1
.told:  mov al, cl
        mov dx, t_unknown
        call check
        mov ax, 5801h
        xor bx, bx
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h

; Sets strategy BX, allocates 8 paragraphs and frees them again: AX their segment.
fit8:   mov ax, 5801h
        int 21h
        jc bad
        mov ah, 48h
        mov bx, 8
        int 21h
        jc bad
        push ax
        mov es, ax
        mov ah, 49h
        int 21h
        pop ax
        ret

; The segment of the first of the smallest runs of free blocks of 8 paragraphs or more,
; by a walk of the chain: AX.
smallest_fit:
        mov ah, 52h
        int 21h
        mov ax, [es:bx-2]
        xor si, si                      ; the run's control block (0: none)
        xor dx, dx                      ; its paragraphs
        xor di, di                      ; the smallest so far: its segment
        mov bp, 0FFFFh                  ; and its paragraphs
.l:     mov es, ax
        cmp word [es:1], 0
        jne .used
        test si, si
        jnz .more
        mov si, ax
        mov dx, [es:3]
        jmp .on
.more:  add dx, [es:3]                  ; a further free block: its control block too
        inc dx
        jmp .on
.used:  call .run
.on:    cmp byte [es:0], 'Z'
        je .end
        add ax, [es:3]
        inc ax
        jmp .l
.end:   call .run
        mov ax, di
        ret
.run:   test si, si                     ; a run ends: the smallest yet that fits?
        jz .none
        cmp dx, 8
        jb .drop
        cmp dx, bp
        jae .drop
        mov bp, dx
        mov di, si
        inc di
.drop:  xor si, si
.none:  ret

        check_and_say

sizes:     dw 20h, 1, 8, 1, 0
blocks:    times 4 dw 0
best:      dw 0
t_wrong:   db 'Falsch: $'
t_start:   db '5800h: erste Passung', 13, 10, '$'
t_first:   db 'Erste Passung: das erste Loch', 13, 10, '$'
t_best:    db 'Beste Passung: das kleinste Loch', 13, 10, '$'
t_last:    db 'Letzte Passung: das Ende des letzten Blocks', 13, 10, '$'
t_unknown: db '5801h: 01h fuer Unbekanntes', 13, 10, '$'
        times 100h db 0
stack_top:
