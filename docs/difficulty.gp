# Draws the difficulty curve from a table written by `sweep --table` (./dev plot).
# gnuplot -e "data='docs/difficulty.dat'; out='docs/difficulty.png'" docs/difficulty.gp
# Columns: error games q1 median q3 p10 p90 past10 past50 past100
set terminal pngcairo size 1100,440 font "DejaVu Sans,10"
set output out
set multiplot layout 1,2 title "Bot games against the timing error of its tap"
set xlabel "largest timing error of the tap (s)"
set xrange [0:0.3]
set grid
# Points every 0.005 s near the cliff: small enough not to run together.
set pointsize 0.7
set key top right

set ylabel "score"
set yrange [0:*]
set title "score per game"
plot data using 1:6:7 with filledcurves lc rgb "#d8e4f0" title "10th to 90th percentile", \
     data using 1:3:5 with filledcurves lc rgb "#9cbbdc" title "quartiles", \
     data using 1:4 with linespoints lw 2 pt 7 lc rgb "#1f4e8c" title "median"

set ylabel "share of games (%)"
set yrange [0:105]
set title "games past a score"
plot data using 1:($8*100) with linespoints lw 2 pt 7 title "past 10", \
     data using 1:($9*100) with linespoints lw 2 pt 5 title "past 50", \
     data using 1:($10*100) with linespoints lw 2 pt 9 title "past 100"
unset multiplot
