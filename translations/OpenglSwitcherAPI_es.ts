<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Versión de OpenGL incompatible</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>Haga clic en el enlace de abajo para descargar e instalar el controlador más reciente.</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>Descargar controlador</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Usar OpenGL por software</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>Actualice el controlador de su tarjeta gráfica para mejorar el rendimiento</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>Haga clic en el enlace de abajo para actualizar el controlador de su tarjeta gráfica. Después de instalar el controlador, desactive la opción «Usar la implementación de OpenGL por software» en Preferencias/</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>Se ha detectado una versión de OpenGL obsoleta o incompatible.</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>Es posible que la aplicación no funcione correctamente.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>Quellara no puede iniciarse porque su sistema no admite la versión de OpenGL necesaria</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>El programa necesita descargar la implementación de OpenGL por software para funcionar en su equipo.</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>Pruebe a usar la implementación de OpenGL por software.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>Quellara no puede iniciarse porque su renderizador OpenGL está dañado</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>El programa necesita descargar la implementación de OpenGL por software para funcionar en su equipo.</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>¿Descargar la implementación de OpenGL por software para mejorar la estabilidad?</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>El controlador de su tarjeta gráfica puede causar problemas al iniciar el programa.</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>Quellara no puede iniciarse debido a un error de OpenGL desconocido</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>Se ha detectado un error de OpenGL desconocido.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Póngase en contacto con el &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Centro de soporte&lt;/a&gt; para resolver este problema.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Descargar controlador</translation>
    </message>
</context>
</TS>
