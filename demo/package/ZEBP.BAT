@ECHO OFF
REM Druckparameter der Zebulatur
SET ZEBDRUCK=LPT1
ECHO Druckausgabe der Zebulatur auf LPT1.
