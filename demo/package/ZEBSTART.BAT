@ECHO OFF
REM Start der Zebulatur, erzeugt bei der Installation
%DRIVE
CD %PGMDIR
SET ZEBDATEN=%DATADIR
SET ZEBNICK=%NICK
%PGMDIR\ZB.EXE %DATADIR %NICK
CD \
