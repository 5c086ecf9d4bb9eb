<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CMainDialog</name>
    <message>
        <source>Add to newwrod</source>
        <translation>加入生词本</translation>
    </message>
    <message>
        <source>Perfect the Word</source>
        <translation>完善词条</translation>
    </message>
    <message>
        <source>The current word is not found! we will record it,thanks!</source>
        <translation>没有找到当前单词！我们会记录下来，谢谢！</translation>
    </message>
    <message>
        <source>Add New Word</source>
        <translation>添加生词</translation>
    </message>
    <message>
        <source>Add the Newword &lt;font color=blue&gt;%1&lt;/font&gt; successfully.</source>
        <translation>生词 &lt;font color=blue&gt;%1&lt;/font&gt; 添加成功。</translation>
    </message>
    <message>
        <source>%1 more</source>
        <translation>另有 %1 条</translation>
    </message>
    <message>
        <source>Chinese (via English)</source>
        <translation>中文（经英语）</translation>
    </message>
    <message>
        <source>Arabic (via English)</source>
        <translation>阿拉伯语（经英语）</translation>
    </message>
    <message>
        <source>via %1</source>
        <translation>经 %1</translation>
    </message>
    <message>
        <source>Shown for %1 — no entry for %2</source>
        <translation>显示的是 %1 —— 没有 %2 的词条</translation>
    </message>
    <message>
        <source>Also: %1</source>
        <translation>另见：%1</translation>
    </message>
</context>
<context>
    <name>CMainDialog</name>
    <message>
        <source>Speak</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>Stroke order</source>
        <translation>笔顺</translation>
    </message>
    <message>
        <source>Click to write it again</source>
        <translation>点击重新书写</translation>
    </message>
</context>
<context>
    <name>CSpeech</name>
    <message>
        <source>Speak</source>
        <translation>朗读</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
</TS>
