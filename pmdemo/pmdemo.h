// PMDEMO: the panel manager's sample program. Its windows come from PMDEMO.PAN, its
// help texts from PMDEMO.HLP and its messages from PMDEMO.MSG beside the program.
#pragma once

int pmdemo_main(int argc, char** argv);
