; Stays resident with an INT 21h hook that counts the calls it passes on to DOS and
; answers AH=0FEh itself with the count in AL.
org 100h
        jmp install
int21:  cmp ah, 0FEh
        jne pass
        mov al, [cs:calls]
        iret
pass:   inc byte [cs:calls]
        jmp far [cs:old21]
old21:  dd 0
calls:  db 0
resident_end:
install:
        mov ax, 3521h
        int 21h
        mov [old21], bx
        mov [old21 + 2], es
        mov ax, 2521h
        mov dx, int21
        int 21h
        mov dx, (resident_end - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h
