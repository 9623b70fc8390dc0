<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Translates "Download driver" only in context OpenglErrorDialog, not in QObject. -->
<TS version="2.1" language="de">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Download driver</source>
        <translation>Treiber herunterladen</translation>
    </message>
</context>
</TS>
