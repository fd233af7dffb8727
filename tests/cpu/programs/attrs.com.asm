; Sets and shows a file's attributes: ATTRS [LETTERS] NAME. LETTERS (of R, H, S and A,
; or - for none) become the file's attributes; then the file's are shown as RHSA, a
; dash for each one not set. Errorlevel 1: they could not be set, 2: not read.
org 100h
        cld
        mov si, 81h
        mov di, first
        call copy_word
        mov di, second
        call copy_word
        mov dx, first
        cmp byte [second], 0
        je show
        xor cx, cx
        mov si, first
letter: lodsb
        or al, al
        jz set
        and al, 0DFh            ; upper case
        mov bx, table
.find:  cmp byte [bx], 0
        je letter
        cmp al, [bx+1]
        je .take
        add bx, 2
        jmp .find
.take:  or cl, [bx]
        jmp letter
set:    mov ax, 4301h
        mov dx, second
        int 21h
        mov al, 1
        jc quit
show:   mov ax, 4300h
        int 21h
        mov al, 2
        jc quit
        mov bl, cl
        mov si, dx
.name:  lodsb
        or al, al
        jz .space
        call put
        jmp .name
.space: mov al, ' '
        call put
        mov si, table
.each:  lodsw                   ; AL the bit, AH its letter
        or al, al
        jz .end
        test bl, al
        mov al, '-'
        jz .dash
        mov al, ah
.dash:  call put
        jmp .each
.end:   mov al, 13
        call put
        mov al, 10
        call put
        xor al, al
quit:   mov ah, 4Ch
        int 21h

; Writes AL to standard output.
put:    push ax
        mov dl, al
        mov ah, 02h
        int 21h
        pop ax
        ret

; Copies the next word of the command tail at SI to DI, ending it with a zero; SI is left
; at what ended it.
copy_word:
.skip:  lodsb
        cmp al, ' '
        je .skip
        cmp al, 9
        je .skip
.copy:  cmp al, 13
        je .done
        cmp al, ' '
        je .done
        cmp al, 9
        je .done
        stosb
        lodsb
        jmp .copy
.done:  dec si
        mov byte [di], 0
        ret

table:  db 01h, 'R', 02h, 'H', 04h, 'S', 20h, 'A', 0, 0
first:  times 80 db 0
second: times 80 db 0
