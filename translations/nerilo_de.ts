<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TGalleryForm</name>
    <message>
        <source>Nerilo spin edit gallery</source>
        <translation>Nerilo: Galerie des Zahlenfelds</translation>
    </message>
    <message>
        <source>Unit &quot;cm&quot;</source>
        <translation>Einheit „cm“</translation>
    </message>
    <message>
        <source>Precision 0</source>
        <translation>Precision 0</translation>
    </message>
    <message>
        <source>Precision 2</source>
        <translation>Precision 2</translation>
    </message>
    <message>
        <source>Drop button, horizontal popup</source>
        <translation>Aufklappknopf, waagrechtes Popup</translation>
    </message>
    <message>
        <source>Drop button, vertical popup</source>
        <translation>Aufklappknopf, senkrechtes Popup</translation>
    </message>
    <message>
        <source>IncrementGauge 5: mouse sets multiples of 5</source>
        <translation>IncrementGauge 5: die Maus setzt Vielfache von 5</translation>
    </message>
    <message>
        <source>Precision -1: four significant digits, 0..1000000</source>
        <translation>Precision -1: vier gültige Ziffern, 0..1000000</translation>
    </message>
    <message>
        <source>Gauge colours from blue to orange</source>
        <translation>Balkenfarben von Blau nach Orange</translation>
    </message>
    <message>
        <source>Gauge around the centre 0, over -10..10</source>
        <translation>Balken um die Mitte 0, über -10..10</translation>
    </message>
    <message>
        <source>Gauge over 25..75 of the range 0..100</source>
        <translation>Balken über 25..75 des Bereichs 0..100</translation>
    </message>
    <message>
        <source>EditorEnabled false: arrows and gauge only</source>
        <translation>EditorEnabled false: nur Pfeile und Balken</translation>
    </message>
    <message>
        <source>ReadOnly</source>
        <translation>ReadOnly</translation>
    </message>
    <message>
        <source>Horizontal up-down</source>
        <translation>Waagrechte Pfeiltasten</translation>
    </message>
    <message>
        <source>Increment 250 over 0..1000</source>
        <translation>Increment 250 über 0..1000</translation>
    </message>
    <message>
        <source>OnChange: none yet</source>
        <translation>OnChange: noch keines</translation>
    </message>
    <message>
        <source>OnChange: %1, text &quot;%2&quot;</source>
        <translation>OnChange: %1, Text „%2“</translation>
    </message>
</context>
<context>
    <name>TQorSpinEdit</name>
    <message>
        <source>Track bar</source>
        <translation>Schieberegler</translation>
    </message>
</context>
<context>
    <name>TUpDown</name>
    <message>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Nach links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Nach rechts</translation>
    </message>
</context>
<context>
    <name>nerilo</name>
    <message>
        <source>unexpected argument &quot;%1&quot;; see %2 --help</source>
        <translation>unerwartetes Argument „%1“; siehe %2 --help</translation>
    </message>
    <message>
        <source>Shows the texture t128_1.bmp of the current directory through a rippling liquid surface. Button1 starts the waves, any key stops them, and Density sets how slowly they die away.

Qt&apos;s own options are taken as well, among them -style NAME (Fusion, Windows), -platform NAME (xcb, wayland, offscreen), -reverse and -stylesheet FILE.</source>
        <translation>Zeigt die Textur t128_1.bmp des aktuellen Verzeichnisses durch eine gekräuselte Flüssigkeitsoberfläche. Button1 startet die Wellen, jede Taste hält sie an, und Density bestimmt, wie langsam sie abklingen.

Auch Qts eigene Optionen werden angenommen, darunter -style NAME (Fusion, Windows), -platform NAME (xcb, wayland, offscreen), -reverse und -stylesheet DATEI.</translation>
    </message>
</context>
<context>
    <name>nerilo-frames</name>
    <message>
        <source>Usage: nerilo-frames --texture FILE --passes N --out FILE [--density D] [--scale S]

Runs N passes of the ripple animation as a freshly started program does (grids zero,
random drops from the start of their sequence, one drop per pass) over the texture
FILE, a Windows bitmap converted to 24 bits, and writes the 128 x 128 frame after the
last pass.

  --texture FILE  the texture bitmap
  --passes N      number of passes, 0 or more (0 writes the fresh white frame)
  --out FILE      the picture to write: .png, .bmp or .ppm; with a %d in the name
                  (printf style, such as frame%04d.png) every pass writes its frame,
                  numbered from 1; with --passes 0 frame 0 is written
  --density D     damping shift 0 .. 255 (default 4), taken modulo 32; larger
                  keeps waves longer
  --scale S       enlarge the frame S times by repeating pixels, 1 .. 16 (default 1)
  --help          show this text
  --version       show the program&apos;s version

An option&apos;s value may also follow it after &quot;=&quot;, as in --texture=FILE.
</source>
        <translation>Aufruf: nerilo-frames --texture DATEI --passes N --out DATEI [--density D] [--scale S]

Führt N Durchgänge der Wellenanimation aus, wie ein frisch gestartetes Programm (Gitter
auf null, Zufallstropfen vom Anfang ihrer Folge, ein Tropfen je Durchgang), über der
Textur DATEI, einer Windows-Bitmap, in 24 Bit umgewandelt, und schreibt das Bild von
128 x 128 Pixeln nach dem letzten Durchgang.

  --texture DATEI  die Textur-Bitmap
  --passes N       Zahl der Durchgänge, 0 oder mehr (0 schreibt das frische weiße Bild)
  --out DATEI      das zu schreibende Bild: .png, .bmp oder .ppm; mit einem %d im Namen
                   (wie bei printf, etwa frame%04d.png) schreibt jeder Durchgang sein
                   Bild, ab 1 gezählt; mit --passes 0 wird Bild 0 geschrieben
  --density D      Dämpfung als Verschiebung 0 .. 255 (Vorgabe 4), modulo 32; größere
                   Werte halten die Wellen länger
  --scale S        das Bild S-fach durch Wiederholen der Pixel vergrößern, 1 .. 16
                   (Vorgabe 1)
  --help           diesen Text zeigen
  --version        die Version des Programms zeigen

Der Wert einer Option darf ihr auch nach „=“ folgen, wie in --texture=DATEI.
</translation>
    </message>
    <message>
        <source>%1 needs a whole number, not &quot;%2&quot;</source>
        <translation>%1 braucht eine ganze Zahl, nicht „%2“</translation>
    </message>
    <message>
        <source>%1 must lie in %2 .. %3, not %4</source>
        <translation>%1 muss in %2 .. %3 liegen, nicht %4</translation>
    </message>
    <message>
        <source>%1 must be at least %2, not %3</source>
        <translation>%1 muss mindestens %2 sein, nicht %3</translation>
    </message>
    <message>
        <source>--out may hold one %d (or %0Nd) and %% only</source>
        <translation>--out darf nur ein %d (oder %0Nd) und %% enthalten</translation>
    </message>
    <message>
        <source>%1 needs a file name in valid UTF-8, not &quot;%2&quot;</source>
        <translation>%1 braucht einen Dateinamen in gültigem UTF-8, nicht „%2“</translation>
    </message>
    <message>
        <source>unknown argument: %1</source>
        <translation>unbekanntes Argument: %1</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>--out must end in .png, .bmp or .ppm</source>
        <translation>--out muss auf .png, .bmp oder .ppm enden</translation>
    </message>
    <message>
        <source>--texture, --passes and --out are needed</source>
        <translation>--texture, --passes und --out werden gebraucht</translation>
    </message>
</context>
<context>
    <name>nerilo-gallery</name>
    <message>
        <source>Shows the faces of the Nerilo spin edit side by side, each under its caption, and reports every change of a value.

Qt&apos;s own options are taken as well, among them -style NAME, -platform NAME, -reverse and -stylesheet FILE.</source>
        <translation>Zeigt die Gesichter des Nerilo-Zahlenfelds nebeneinander, jedes unter seiner Beschriftung, und meldet jede Änderung eines Werts.

Auch Qts eigene Optionen werden angenommen, darunter -style NAME, -platform NAME, -reverse und -stylesheet DATEI.</translation>
    </message>
</context>
</TS>
