<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cn">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Please input the search content!</source>
        <translation>请输入查询内容！</translation>
    </message>
    <message>
        <source>&lt;table width=100%&gt;&lt;tr&gt;&lt;td class=font1&gt;Can't get any quran result,please retry!&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;table width=100%&gt;&lt;tr&gt;&lt;td class=font1&gt;没有找到相关经文，请重试！&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>Juz</source>
        <translation>卷</translation>
    </message>
    <message>
        <source>Hizb</source>
        <translation>希兹卜</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页</translation>
    </message>
    <message>
        <source>Go to a juz, hizb or page of the Madani print</source>
        <translation>转到麦地那版的某卷、某希兹卜或某页</translation>
    </message>
    <message>
        <source>Transliteration</source>
        <translation>转写</translation>
    </message>
    <message>
        <source>Show the transliteration under each Arabic verse</source>
        <translation>在每节阿拉伯语经文下显示拉丁转写</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>译本</translation>
    </message>
    <message>
        <source>Choose the translations and the transliteration shown under the Arabic</source>
        <translation>选择在阿拉伯语原文下显示的译本和转写</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印尼文</translation>
    </message>
</context>
<context>
    <name>CQuranPage</name>
    <message numerus="yes">
        <source>%n verse(s) found</source>
        <translation><numerusform>找到 %n 节经文</numerusform></translation>
    </message>
    <message>
        <source>Juz %1</source>
        <translation>第%1卷</translation>
    </message>
    <message>
        <source>Hizb %1</source>
        <translation>第%1希兹卜</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>第%1页</translation>
    </message>
    <message numerus="yes">
        <source>%n occurrence(s)</source>
        <translation><numerusform>共出现 %n 次</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>Show %n more verse(s)</source>
        <translation><numerusform>再显示 %n 节经文</numerusform></translation>
    </message>
    <message>
        <source>Copy the verse with its reference</source>
        <translation>复制这节经文及其出处</translation>
    </message>
    <message>
        <source>Copy %1</source>
        <translation>复制 %1</translation>
    </message>
</context>
</TS>
