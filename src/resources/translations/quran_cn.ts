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
</context>
</TS>
