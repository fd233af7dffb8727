; Stays resident with a timer hook that counts the ticks into the word at 0102h of its
; PSP's segment (which the hooked vector's segment names) and chains to the old vector:
; INT 1Ch's, or INT 08h's when the command tail is not empty.
org 100h
        jmp short install
count:  dw 0
old:    dd 0
hook:   inc word [cs:count]
        jmp far [cs:old]
resident_end:
install:
        mov bl, 1Ch
        cmp byte [80h], 0
        je hook_it
        mov bl, 08h
hook_it:
        mov [vector], bl
        mov al, bl
        mov ah, 35h
        int 21h
        mov [old], bx
        mov [old + 2], es
        mov al, [vector]
        mov ah, 25h
        mov dx, hook
        int 21h
        mov dx, (resident_end - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h
vector: db 0
