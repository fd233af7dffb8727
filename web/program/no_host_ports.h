/* The browser has no I/O ports of its own: libx86emu's way through to the host's ports,
   taken only for ports granted to it (the virtual PC grants none), reads all ones and
   writes nothing. Forced into libx86emu's build for the page (scripts/web_libs.sh). */
static inline unsigned char inb(unsigned short port) {
    (void)port;
    return 0xff;
}
static inline unsigned short inw(unsigned short port) {
    (void)port;
    return 0xffff;
}
static inline unsigned int inl(unsigned short port) {
    (void)port;
    return 0xffffffffu;
}
static inline void outb(unsigned char v, unsigned short port) {
    (void)v;
    (void)port;
}
static inline void outw(unsigned short v, unsigned short port) {
    (void)v;
    (void)port;
}
static inline void outl(unsigned int v, unsigned short port) {
    (void)v;
    (void)port;
}
