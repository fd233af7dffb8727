; Its own critical error handler: creates A:\NEU.TXT and shows what INT 24h was told
; (AH, AL, DI, whether BP:SI names a block device) and how the call ended. The handler
; answers as the command tail's letter says: F fail, I ignore, A abort, R retry (twice,
; then fail). Exit code: the calls of the handler.
org 100h
        mov al, [82h]
        and al, 0DFh
        mov [answer], al
        mov ax, 2524h
        mov dx, handler
        int 21h
        mov ah, 3Ch
        xor cx, cx
        mov dx, name
        int 21h
        jc failed
        mov dx, created
        jmp report
failed: mov di, code
        call hex
        mov dx, error
report: push dx
        mov di, ah_text
        mov al, [got_ah]
        call hex
        mov di, al_text
        mov al, [got_al]
        call hex
        mov di, di_text
        mov al, [got_di + 1]
        call hex
        mov al, [got_di]
        call hex
        mov ah, 09h
        mov dx, told
        int 21h
        pop dx
        mov ah, 09h
        int 21h
        mov al, [calls]
        mov ah, 4Ch
        int 21h

; AL as two hexadecimal digits at DI (DI moves past them).
hex:    push ax
        shr al, 4
        call digit
        pop ax
        and al, 0Fh
digit:  add al, '0'
        cmp al, '9'
        jbe put
        add al, 'A' - '0' - 10
put:    mov [di], al
        inc di
        ret

handler:
        inc byte [cs:calls]
        mov [cs:got_ah], ah
        mov [cs:got_al], al
        mov [cs:got_di], di
        push es
        mov es, bp
        test byte [es:si + 5], 80h
        pop es
        jz block
        mov byte [cs:kind], 'Z'
block:  mov al, [cs:answer]
        cmp al, 'R'
        jne other
        mov al, 1
        cmp byte [cs:calls], 3
        jb done
        mov al, 3
        jmp done
other:  cmp al, 'I'
        mov al, 0
        je done
        cmp byte [cs:answer], 'A'
        mov al, 2
        je done
        mov al, 3
done:   iret

name:    db 'A:\NEU.TXT', 0
answer:  db 0
calls:   db 0
got_ah:  db 0
got_al:  db 0
got_di:  dw 0
told:    db 'INT 24h: AH='
ah_text: db '00 AL='
al_text: db '00 DI='
di_text: db '0000 '
kind:    db 'B', 13, 10, '$'
error:   db '3Ch: Fehler '
code:    db '00', 13, 10, '$'
created: db '3Ch: angelegt', 13, 10, '$'
