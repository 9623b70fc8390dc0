<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Versione di OpenGL non compatibile</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>Fai clic sul collegamento qui sotto per scaricare e installare il driver più recente.</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>Scarica driver</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Usa OpenGL software</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>Aggiorna il driver della scheda video per migliorare le prestazioni</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>Fai clic sul collegamento qui sotto per aggiornare il driver della scheda video. Dopo aver installato il driver, disattiva l’opzione «Usa implementazione OpenGL software» in Preferenze/</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>Rilevata una versione di OpenGL obsoleta o non compatibile.</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>L’applicazione potrebbe non funzionare correttamente.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>Quellara non può avviarsi perché il sistema non supporta la versione di OpenGL necessaria</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>Il programma deve scaricare l’implementazione software di OpenGL per funzionare sul computer.</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>Prova a usare l’implementazione software di OpenGL.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>Quellara non può avviarsi perché il renderer OpenGL è danneggiato</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>Il programma deve scaricare l’implementazione software di OpenGL per funzionare sul computer.</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>Scaricare l’implementazione software di OpenGL per migliorare la stabilità?</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>Il driver della scheda video può causare problemi all’avvio del programma.</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>Quellara non può avviarsi a causa di un errore OpenGL sconosciuto</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>È stato rilevato un errore OpenGL sconosciuto.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Contatta il &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Centro assistenza&lt;/a&gt; per risolvere il problema.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Scarica driver</translation>
    </message>
</context>
</TS>
