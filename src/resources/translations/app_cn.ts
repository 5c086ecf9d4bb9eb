<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CMainDialog</name>
    <message>
        <source>No web browser could be opened. The address is:
%1</source>
        <translation>无法打开网页浏览器。地址是：
%1</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
    <message>
        <source>Zindar Dict</source>
        <translation>津达词典</translation>
    </message>
    <message>
        <source>Zindar--The First Chinese Arabic English Translation tool</source>
        <translation>津达词典 — 中阿英词典</translation>
    </message>
    <message>
        <source>The First Chinese Arabic English Translation tool</source>
        <translation>首款中阿英互译工具</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>To Mini</source>
        <translation>迷你模式</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Dictionary</source>
        <translation>词典</translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>翻译</translation>
    </message>
    <message>
        <source>Quran</source>
        <translation>古兰经</translation>
    </message>
    <message>
        <source>Previous word</source>
        <translation>上一个词</translation>
    </message>
    <message>
        <source>Next word</source>
        <translation>下一个词</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Search on the web</source>
        <translation>网络搜索</translation>
    </message>
    <message>
        <source>ArabicInput</source>
        <translation>阿语输入</translation>
    </message>
    <message>
        <source>Active Arabic Input</source>
        <translation>开启阿语输入法</translation>
    </message>
    <message>
        <source>Input keyword</source>
        <translation>输入关键词</translation>
    </message>
    <message>
        <source>Quick Guide</source>
        <translation>快速指南</translation>
    </message>
    <message>
        <source>Zindar Web</source>
        <translation>津达网站</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>手机版</translation>
    </message>
    <message>
        <source>Arabic Typing</source>
        <translation>阿语打字</translation>
    </message>
    <message>
        <source>Arabic Input</source>
        <translation>阿语输入法</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>放大文字</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>缩小文字</translation>
    </message>
    <message>
        <source>HomePage</source>
        <translation>主页</translation>
    </message>
    <message>
        <source>Search Page</source>
        <translation>查询页</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>谷歌</translation>
    </message>
    <message>
        <source>Bing</source>
        <translation>必应</translation>
    </message>
    <message>
        <source>Youdao</source>
        <translation>有道</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
    </message>
    <message>
        <source>Previous verse</source>
        <translation>上一节</translation>
    </message>
    <message>
        <source>Next verse</source>
        <translation>下一节</translation>
    </message>
    <message>
        <source>Select Chapter</source>
        <translation>选择章</translation>
    </message>
    <message>
        <source>Select Section</source>
        <translation>选择节</translation>
    </message>
    <message>
        <source>Input Quran to search</source>
        <translation>输入要查找的经文</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>My Word</source>
        <translation>我的词库</translation>
    </message>
    <message>
        <source>Add New word</source>
        <translation>添加新词</translation>
    </message>
    <message>
        <source>Notebook</source>
        <translation>生词本</translation>
    </message>
    <message>
        <source>Capture Clipboard</source>
        <translation>剪贴板取词</translation>
    </message>
    <message>
        <source>Translate into:</source>
        <translation>译成：</translation>
    </message>
    <message>
        <source>Offline gloss</source>
        <translation>离线释义</translation>
    </message>
    <message>
        <source>Word by word from the installed dictionaries, without the network</source>
        <translation>用已安装的词典逐词释义，不用网络</translation>
    </message>
</context>
</TS>
