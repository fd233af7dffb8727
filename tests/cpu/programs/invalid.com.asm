; Runs an invalid opcode.
org 100h
        ud2
