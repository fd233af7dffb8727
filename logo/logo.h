// The logo program: the application's animated title screen, painted straight into
// text video memory.
#pragma once

int logo_main(int argc, char** argv);
