<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Niezgodna wersja OpenGL</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>Kliknij poniższy link, aby pobrać i zainstalować najnowszy sterownik.</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>Pobierz sterownik</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Użyj programowego OpenGL</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>Zaktualizuj sterownik karty graficznej, aby poprawić wydajność</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>Kliknij poniższy link, aby zaktualizować sterownik karty graficznej. Po zainstalowaniu sterownika wyłącz opcję „Użyj programowej implementacji OpenGL” w Preferencjach/</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>Wykryto przestarzałą lub niezgodną wersję OpenGL.</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>Aplikacja może nie działać prawidłowo.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>Nie można uruchomić programu Quellara, ponieważ system nie obsługuje wymaganej wersji OpenGL</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>Program musi pobrać programową implementację OpenGL, aby działać na tym komputerze.</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>Spróbuj użyć programowej implementacji OpenGL.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>Nie można uruchomić programu Quellara, ponieważ moduł renderujący OpenGL jest uszkodzony</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>Program musi pobrać programową implementację OpenGL, aby działać na tym komputerze.</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>Pobrać programową implementację OpenGL, aby poprawić stabilność działania?</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>Sterownik karty graficznej może powodować problemy podczas uruchamiania programu.</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>Nie można uruchomić programu Quellara z powodu nieznanego błędu OpenGL</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>Wykryto nieznany błąd OpenGL.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Skontaktuj się z &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Centrum pomocy technicznej&lt;/a&gt;, aby rozwiązać ten problem.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Pobierz sterownik</translation>
    </message>
</context>
</TS>
