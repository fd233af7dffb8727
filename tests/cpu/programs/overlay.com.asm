; Loads two overlays with 4B03h into a block of its own and calls each: PART.OVL, an
; .EXE relocated by the block's segment, and RAW.OVL, loaded as it is.
%include "dos.inc"
org 100h
        shrink_to_stack
        mov ah, 48h
        mov bx, 100h
        int 21h
        jc bad
        mov [params], ax                ; the load segment
        mov [params + 2], ax            ; the relocation factor
        mov [entry + 2], ax
        mov dx, part
        call load
        call far [entry]
        mov word [params + 2], 0
        mov dx, raw
        call load
        call far [entry]
        mov ah, 09h
        mov dx, back
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h

; The overlay named at DX, loaded as the parameter block says.
load:   push cs
        pop es
        mov bx, params
        mov ax, 4B03h
        int 21h
        jc bad
        push cs
        pop ds
        ret

part:   db 'PART.OVL', 0
raw:    db 'RAW.OVL', 0
params: dw 0, 0
entry:  dw 0, 0
back:   db 'Zurueck', 13, 10, '$'
        times 256 db 0
stack_top:
