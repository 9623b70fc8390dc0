<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
