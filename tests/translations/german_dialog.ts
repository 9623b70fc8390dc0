<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A few German texts of both kinds: static (title) and per show (table, anchor). -->
<TS version="2.1" language="de">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Inkompatible OpenGL-Version</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>Veraltete oder inkompatible OpenGL-Version erkannt.</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>Die Anwendung funktioniert möglicherweise nicht richtig.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Bitte wenden Sie sich an das &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support-Center&lt;/a&gt;.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Treiber laden</translation>
    </message>
</context>
</TS>
