<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Inkompatible OpenGL-Version</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>Klicken Sie auf den Link unten, um den neuesten Treiber herunterzuladen und zu installieren.</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>Treiber herunterladen</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Software-OpenGL verwenden</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>Aktualisieren Sie Ihren Grafikkartentreiber, um die Leistung zu verbessern</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>Klicken Sie auf den Link unten, um Ihren Grafikkartentreiber zu aktualisieren. Deaktivieren Sie nach der Installation des Treibers die Option „Software-OpenGL-Implementierung verwenden“ unter Einstellungen/</translation>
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
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>Quellara kann nicht starten, weil Ihr System die erforderliche OpenGL-Version nicht unterstützt</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>Das Programm muss die Software-OpenGL-Implementierung herunterladen, um auf Ihrem Computer zu laufen.</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>Versuchen Sie es mit der Software-OpenGL-Implementierung.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>Quellara kann nicht starten, weil Ihr OpenGL-Renderer beschädigt ist</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>Das Programm muss die Software-OpenGL-Implementierung herunterladen, um auf Ihrem Computer zu laufen.</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>Software-OpenGL-Implementierung herunterladen, um die Stabilität zu verbessern?</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>Ihr Grafikkartentreiber kann beim Start des Programms Probleme verursachen.</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>Quellara kann wegen eines unbekannten OpenGL-Fehlers nicht starten</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>Ein unbekannter OpenGL-Fehler wurde erkannt.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Bitte wenden Sie sich an das &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support-Center&lt;/a&gt;, um das Problem zu lösen.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Treiber herunterladen</translation>
    </message>
</context>
</TS>
