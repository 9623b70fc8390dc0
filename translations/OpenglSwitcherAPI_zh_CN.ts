<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>OpenglErrorDialog</name>
    <message>
        <source>Incompatible OpenGL version</source>
        <translation>OpenGL 版本不兼容</translation>
    </message>
    <message>
        <source>Click the link below to download and install the latest driver.</source>
        <translation>请点击下方链接，下载并安装最新的驱动程序。</translation>
    </message>
    <message>
        <source>Download driver</source>
        <translation>下载驱动程序</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>使用软件 OpenGL</translation>
    </message>
    <message>
        <source>Update your graphics card driver to improve performance</source>
        <translation>请更新显卡驱动程序以提升性能</translation>
    </message>
    <message>
        <source>Click the link below to update your graphics card driver. After installing the driver, disable the Use software OpenGL implementation option in the Preferences/</source>
        <translation>请点击下方链接更新显卡驱动程序。安装驱动程序后，请在“首选项/”中禁用“使用软件 OpenGL 实现”选项</translation>
    </message>
    <message>
        <source>Obsolete or incompatible OpenGL version detected.</source>
        <translation>检测到过时或不兼容的 OpenGL 版本。</translation>
    </message>
    <message>
        <source>Application may not function properly.</source>
        <translation>应用程序可能无法正常运行。</translation>
    </message>
    <message>
        <source>Quellara cannot start because your system does not support the necessary OpenGL version</source>
        <translation>您的系统不支持所需的 OpenGL 版本，Quellara 无法启动</translation>
    </message>
    <message>
        <source>The program needs to download the software openGL implementation to run on your computer.</source>
        <translation>程序需要下载软件 OpenGL 实现才能在您的计算机上运行。</translation>
    </message>
    <message>
        <source>Try using software OpenGL implementation.</source>
        <translation>请尝试使用软件 OpenGL 实现。</translation>
    </message>
    <message>
        <source>Quellara cannot start because your OpenGL renderer is damaged</source>
        <translation>您的 OpenGL 渲染器已损坏，Quellara 无法启动</translation>
    </message>
    <message>
        <source>The program needs to download the software OpenGL implementation to run on your computer.</source>
        <translation>程序需要下载软件 OpenGL 实现才能在您的计算机上运行。</translation>
    </message>
    <message>
        <source>Download software OpenGL implementation to improve the stability of work?</source>
        <translation>是否下载软件 OpenGL 实现以提高运行稳定性？</translation>
    </message>
    <message>
        <source>Your graphics card driver can cause problems with the launch of the program.</source>
        <translation>您的显卡驱动程序可能导致程序启动时出现问题。</translation>
    </message>
    <message>
        <source>Quellara cannot start because of an unknown OpenGL error</source>
        <translation>由于未知的 OpenGL 错误，Quellara 无法启动</translation>
    </message>
    <message>
        <source>Unknown OpenGL error has been detected.</source>
        <translation>检测到未知的 OpenGL 错误。</translation>
    </message>
    <message>
        <source>Please contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt; to solve this problem.</source>
        <translation>请联系&lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;支持中心&lt;/a&gt;解决此问题。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Download driver</source>
        <translation>下载驱动程序</translation>
    </message>
</context>
</TS>
