Demo Turret Press: machine parameters
Machine Type               : 21
Tool Places Of A Turret    : 20
Quadrant                   : 1
Start Position X           : 0
Start Position Y           : 0
Largest Sheet X            : 2500
Largest Sheet Y            : 1250
Not Used                   : 0
X Minimum Travel           : -20
X Maximum Travel           : 2520
Y Minimum Travel           : -60
Y Maximum Travel           : 1270
Reposition                 : Yes
Reposition Stroke          : 1000
Least Pre-Reposition Y     : 50
Not Used                   : 0
Not Used                   : 0
Path Marker Offset 1       : 5
Path Marker Offset 2       : 10
Number Of Clamps           : 2
Reposition Margin          : 100
Not Used                   : 0
Clamp 1 Minimum            : 100
Clamp 1 Maximum            : 900
Clamp 2 Minimum            : 1000
Clamp 2 Maximum            : 2000
******
