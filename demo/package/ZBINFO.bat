@ECHO OFF
CLS
ECHO Die Zebulatur ist installiert.
ECHO Sie starten sie mit dem Befehl ZEB,
ECHO die Druckeinstellung setzt der Befehl ZEBP.
PAUSE
