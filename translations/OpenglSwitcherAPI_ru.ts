<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Несовместимая версия OpenGL</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>Нажмите на ссылку ниже, чтобы скачать и установить последнюю версию драйвера.</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>Скачать драйвер</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Использовать программный OpenGL</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>Обновите драйвер видеокарты, чтобы повысить производительность</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>Нажмите на ссылку ниже, чтобы обновить драйвер видеокарты. После установки драйвера отключите параметр «Использовать программную реализацию OpenGL» в разделе Настройки/</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>Обнаружена устаревшая или несовместимая версия OpenGL.</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>Приложение может работать неправильно.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>Quellara не может запуститься, так как ваша система не поддерживает необходимую версию OpenGL</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>Программе необходимо скачать программную реализацию OpenGL, чтобы работать на вашем компьютере.</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>Попробуйте использовать программную реализацию OpenGL.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>Quellara не может запуститься, так как ваш модуль рендеринга OpenGL повреждён</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>Программе необходимо скачать программную реализацию OpenGL, чтобы работать на вашем компьютере.</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>Скачать программную реализацию OpenGL, чтобы повысить стабильность работы?</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>Драйвер видеокарты может вызывать проблемы при запуске программы.</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>Quellara не может запуститься из-за неизвестной ошибки OpenGL</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>Обнаружена неизвестная ошибка OpenGL.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Обратитесь в &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Центр поддержки&lt;/a&gt;, чтобы решить эту проблему.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Скачать драйвер</translation>
    </message>
</context>
</TS>
