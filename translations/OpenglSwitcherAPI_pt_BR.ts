<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>Versão do OpenGL incompatível</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>Clique no link abaixo para baixar e instalar o driver mais recente.</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>Baixar driver</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Usar OpenGL por software</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>Atualize o driver da placa de vídeo para melhorar o desempenho</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>Clique no link abaixo para atualizar o driver da placa de vídeo. Depois de instalar o driver, desative a opção “Usar implementação de OpenGL por software” em Preferências/</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>Versão do OpenGL obsoleta ou incompatível detectada.</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>O aplicativo pode não funcionar corretamente.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>O Quellara não pode ser iniciado porque o sistema não oferece suporte à versão necessária do OpenGL</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>O programa precisa baixar a implementação de OpenGL por software para funcionar no seu computador.</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>Tente usar a implementação de OpenGL por software.</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>O Quellara não pode ser iniciado porque o renderizador OpenGL está danificado</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>O programa precisa baixar a implementação de OpenGL por software para funcionar no seu computador.</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>Baixar a implementação de OpenGL por software para melhorar a estabilidade?</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>O driver da placa de vídeo pode causar problemas na inicialização do programa.</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>O Quellara não pode ser iniciado devido a um erro desconhecido do OpenGL</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>Foi detectado um erro desconhecido do OpenGL.</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>Entre em contato com a &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Central de Suporte&lt;/a&gt; para resolver este problema.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>Baixar driver</translation>
    </message>
</context>
</TS>
