; Halts the processor with interrupts off: nothing can wake it.
org 100h
        cli
        hlt
