; Stays resident with an INT 1Ch hook that counts the timer's ticks into the word at
; 0102h of its PSP's segment (which the vector's segment names), and chains to the old vector.
org 100h
        jmp short install
count:  dw 0
old:    dd 0
hook:   inc word [cs:count]
        jmp far [cs:old]
resident_end:
install:
        mov ax, 351Ch
        int 21h
        mov [old], bx
        mov [old + 2], es
        mov ax, 251Ch
        mov dx, hook
        int 21h
        mov dx, (resident_end - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h
